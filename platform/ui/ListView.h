// A record list: items with an image, a text and a detail line below it, an integer tag per item
// (the record's key), a search box above the items that filters them by text, and a selection mode in
// which every item shows a check box.
#pragma once

#include <QIcon>
#include <QList>
#include <QListWidget>

class QLineEdit;

class ListView : public QListWidget
{
    Q_OBJECT
public:
    enum Role { TagRole = Qt::UserRole + 1, DetailRole, ImageIndexRole };

    explicit ListView(QWidget *parent = nullptr);

    // Appends an item; it takes the list's selection mode and the search filter at once.
    QListWidgetItem *AddItem(const QString &text, const QString &detail = {}, int imageIndex = -1);

    static int Tag(const QListWidgetItem *item);
    static void SetTag(QListWidgetItem *item, int tag);
    static QString Detail(const QListWidgetItem *item);
    static int ImageIndex(const QListWidgetItem *item);
    void SetImageIndex(QListWidgetItem *item, int imageIndex) const;

    // The pictures that item image indexes refer to; an index outside the list shows no picture.
    void SetImages(const QList<QIcon> &images);
    // Whether the items draw pictures; a list with pictures keeps the place free where an item has none.
    bool HasImages() const { return !m_images.isEmpty(); }

    // Selection mode: every item shows a check box. It stays as it is when the list is refilled.
    bool EditMode() const { return m_editMode; }
    void SetEditMode(bool on);
    // The items whose box is ticked, top to bottom (none outside selection mode).
    QList<QListWidgetItem *> CheckedItems() const;

    QLineEdit *SearchBox() const { return m_search; }
    bool SearchVisible() const;
    // Shows only the items whose text contains the filter, ignoring case.
    void SetFilterText(const QString &text);

    // Whether an item is current (the list's item index is 0 or more) and whether one is selected.
    bool HasCurrentItem() const { return currentRow() >= 0; }
    bool HasSelectedItem() const { return !selectedItems().isEmpty(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyEditMode(QListWidgetItem *item) const;
    void applyFilter(QListWidgetItem *item) const;
    void placeSearchBox();

    QLineEdit *m_search;
    QList<QIcon> m_images;
    bool m_editMode = false;
};
