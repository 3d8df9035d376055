#pragma once
// A registered page item whose contents follow page values (expression fields, instruments,
// video frames). The edit cycle calls Refresh when a value the item depends on changes:
// reset = false for its UPDATEDBY list, true for its RESETBY list.

#include <string>

class CBoundItem {
public:
    virtual ~CBoundItem() = default;
    virtual void Refresh(bool reset) = 0;
    // The text an expression field stores under its key; empty for other items.
    virtual std::string Text() const { return std::string(); }
};
