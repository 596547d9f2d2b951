#include "ListViewModel.h"

#include "ErrorBoundary.h"

#include <QCoreApplication>
#include <QTimer>
#include <exception>

ListViewModel::ListViewModel(QObject *parent) : QAbstractListModel(parent)
{
    // Rows read afresh may read again; a failure among them is news.
    connect(this, &QAbstractItemModel::modelReset, this, [this] { m_unreadableReported = false; });
}

int ListViewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Count();
}

QVariant ListViewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    // The view asks while it paints, inside Qt's event loop, where no exception may pass.
    try {
        switch (role) {
        case Qt::DisplayRole:
            return Text(index.row());
        case DetailRole:
            return Detail(index.row());
        case ImageIndexRole:
            return ImageIndex(index.row());
        case TagRole:
            return Tag(index.row());
        default:
            return {};
        }
    } catch (...) {
        ReportUnreadableRow(index.row());
        return {};
    }
}

// Called inside the catch block of data().
void ListViewModel::ReportUnreadableRow(int row) const noexcept
{
    if (m_unreadableReported)
        return;
    m_unreadableReported = true;
    qWarning("A list row (%d) cannot be read", row);
    const std::exception_ptr error = std::current_exception();
    const auto report = [error] { ErrorBoundary::Run([&] { std::rethrow_exception(error); }); };
    // A modal box opened inside a paint would paint the list again from within; the report waits for
    // the event loop. It belongs to the application, so it is made even if the list is gone by then.
    if (QCoreApplication *app = QCoreApplication::instance())
        QTimer::singleShot(0, app, report);
    else
        report();
}
