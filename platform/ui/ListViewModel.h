// The rows a record list shows, as a Qt list model: each row has a text, a detail line, an image index
// and a tag (the record's key, a 64-bit SQLite integer, never cut). A list view shows any such model through
// its search filter; the check boxes of its selection mode and its pictures are the view's, not the model's.
#pragma once

#include <QAbstractListModel>

class ListViewModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { TagRole = Qt::UserRole + 1, DetailRole, ImageIndexRole };

    explicit ListViewModel(QObject *parent = nullptr);

    virtual int Count() const = 0;
    virtual QString Text(int row) const = 0;
    virtual QString Detail(int row) const = 0;
    // -1: no picture.
    virtual int ImageIndex(int row) const = 0;
    // May raise: a tag can be worked out by code of the list's owner.
    virtual qint64 Tag(int row) const = 0;
    // A row the search filter never hides, such as one the user is filling in.
    virtual bool AlwaysShown(int row) const
    {
        Q_UNUSED(row);
        return false;
    }

    int rowCount(const QModelIndex &parent = {}) const override;
    // Reading a row for the view never raises: a row that cannot be read shows nothing, and its error
    // goes to the error boundary once the paint is over, once until the rows are replaced.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void ReportUnreadableRow(int row) const noexcept;

    // Painting asks for every row shown, again and again: one report per failure is enough.
    mutable bool m_unreadableReported = false;
};
