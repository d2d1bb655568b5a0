#pragma once

// A text reference that may own its characters, used as the key of sorted maps. Copying hands
// the ownership over (the source keeps the pointer, no longer owning it), so a key built from a
// my_strdup copy and inserted into a map ends up owned by the map's copy.

class my_string
{
public:
    // Refers to the text without owning it.
    my_string(const char* text) : m_Text(text) {}
    my_string(const my_string& other);
    my_string& operator=(const my_string&) = delete;
    ~my_string();

    // Case-insensitive order; a null text sorts as the empty text.
    bool operator<(const my_string& other) const;

    const char* GetText() const { return m_Text; }

    const char* m_Text = nullptr;
    // True when the object frees the characters (array delete).
    mutable bool m_Owned = false;
};
