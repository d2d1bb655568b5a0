#pragma once
// Holds one movie for its owner while keeping the process inside a movie session.

#include "classlib/Carbon/Movies/CHostMovie.h"

#include <cstdint>
#include <memory>

class CQuickTimeMovie {
public:
    CQuickTimeMovie();
    ~CQuickTimeMovie();
    CQuickTimeMovie(const CQuickTimeMovie&) = delete;
    CQuickTimeMovie& operator=(const CQuickTimeMovie&) = delete;

    bool IsValid() const { return mMovie != nullptr; }
    // The movie held, null when none.
    Movie GetMovie() const { return mMovie.get(); }
    // Takes ownership of the movie (null disposes the one held).
    void SetMovie(std::unique_ptr<CHostMovie> movie) { mMovie = std::move(movie); }
    // The language code whose sound tracks movies prefer; 0 is the default.
    static void SetPreferredMovieLanguage(int32_t code) { smPreferredLanguage = code; }
    static int32_t GetPreferredMovieLanguage() { return smPreferredLanguage; }

private:
    std::unique_ptr<CHostMovie> mMovie;
    static inline int32_t smPreferredLanguage = 0;
};
