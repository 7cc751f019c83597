#pragma once

#include <QString>

// A self-drawn view of pages, as the kit's accessibility factory reads it:
// a document, named by the widget's accessible name, that says which pages
// show and, as its value, what they say; its next and previous page
// actions turn the pages. A widget becomes one by deriving from this too.
class PagedView
{
public:
    // Which pages show ("Pages 2–3 of 58").
    virtual QString pageLabel() const = 0;
    // What the pages shown say, for a listener who can't see them.
    virtual QString spokenText() const = 0;
    virtual void nextRow() = 0;
    virtual void previousRow() = 0;

protected:
    ~PagedView() = default;
};
