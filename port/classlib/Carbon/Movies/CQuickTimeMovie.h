#pragma once
// Holds one movie for its owner while keeping the process inside a movie session.

#include "classlib/Carbon/Movies/CHostMovie.h"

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

private:
    std::unique_ptr<CHostMovie> mMovie;
};
