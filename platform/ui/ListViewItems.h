// The items of a list that code fills one by one (rather than a link over a dataset): each item keeps
// its own text, detail line, image index and tag.
#pragma once

#include "ListViewModel.h"

#include <QVector>

class ListViewItems : public ListViewModel
{
    Q_OBJECT
public:
    using ListViewModel::ListViewModel;

    // Appends an item and answers its row.
    int Add(const QString &text, const QString &detail, int imageIndex);
    void SetTag(int row, qint64 tag);
    void Clear();

    int Count() const override { return int(m_items.size()); }
    QString Text(int row) const override { return m_items[row].text; }
    QString Detail(int row) const override { return m_items[row].detail; }
    int ImageIndex(int row) const override { return m_items[row].imageIndex; }
    qint64 Tag(int row) const override { return m_items[row].tag; }

private:
    struct Item {
        QString text;
        QString detail;
        int imageIndex = -1;
        qint64 tag = 0;
    };
    QVector<Item> m_items;
};
