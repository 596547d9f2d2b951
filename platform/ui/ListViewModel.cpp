#include "ListViewModel.h"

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
        return {};
    }
}
