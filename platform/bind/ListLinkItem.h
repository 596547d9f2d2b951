// The item a list link's per-item hook is given: the row it stands for, the key the link read from its
// key field for that row, and the tag the item carries (the key, unless the hook sets another).
#pragma once

#include <QtGlobal>

class ListLinkItem
{
public:
    ListLinkItem(int row, qint64 key) : m_row(row), m_key(key), m_tag(key) {}

    int Row() const { return m_row; }
    qint64 Key() const { return m_key; }
    qint64 Tag() const { return m_tag; }
    void SetTag(qint64 tag) { m_tag = tag; }

private:
    int m_row;
    qint64 m_key;
    qint64 m_tag;
};
