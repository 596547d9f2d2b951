// The item a list link's per-item hook is given: the row it stands for and the tag the hook sets on it
// (the record's key).
#pragma once

class ListLinkItem
{
public:
    explicit ListLinkItem(int row) : m_row(row) {}

    int Row() const { return m_row; }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

private:
    int m_row;
    int m_tag = 0;
};
