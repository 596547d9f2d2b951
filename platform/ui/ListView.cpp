#include "ListView.h"

#include "ListViewDelegate.h"

#include <QLineEdit>
#include <QResizeEvent>

ListView::ListView(QWidget *parent) : QListWidget(parent), m_search(new QLineEdit(this))
{
    m_search->setObjectName(QStringLiteral("edSearch"));
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, this, &ListView::SetFilterText);
    setItemDelegate(new ListViewDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
    setUniformItemSizes(true);
    // Items elide their texts to the list's width, so they follow it and never need a side scroll.
    setResizeMode(QListView::Adjust);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    placeSearchBox();
}

QListWidgetItem *ListView::AddItem(const QString &text, const QString &detail, int imageIndex)
{
    auto *item = new QListWidgetItem(text);
    item->setData(DetailRole, detail);
    item->setData(TagRole, 0);
    addItem(item);
    SetImageIndex(item, imageIndex);
    applyEditMode(item);
    applyFilter(item);
    return item;
}

int ListView::Tag(const QListWidgetItem *item)
{
    return item ? item->data(TagRole).toInt() : 0;
}

void ListView::SetTag(QListWidgetItem *item, int tag)
{
    item->setData(TagRole, tag);
}

QString ListView::Detail(const QListWidgetItem *item)
{
    return item ? item->data(DetailRole).toString() : QString();
}

int ListView::ImageIndex(const QListWidgetItem *item)
{
    const QVariant v = item ? item->data(ImageIndexRole) : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

void ListView::SetImageIndex(QListWidgetItem *item, int imageIndex) const
{
    item->setData(ImageIndexRole, imageIndex);
    item->setIcon(imageIndex >= 0 && imageIndex < m_images.size() ? m_images.at(imageIndex) : QIcon());
}

void ListView::SetImages(const QList<QIcon> &images)
{
    m_images = images;
    for (int i = 0; i < count(); ++i)
        SetImageIndex(item(i), ImageIndex(item(i)));
}

void ListView::SetEditMode(bool on)
{
    if (m_editMode == on)
        return;
    m_editMode = on;
    for (int i = 0; i < count(); ++i)
        applyEditMode(item(i));
}

void ListView::applyEditMode(QListWidgetItem *item) const
{
    if (m_editMode) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    } else {
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        // An empty check state makes the view draw no box at all.
        item->setData(Qt::CheckStateRole, QVariant());
    }
}

QList<QListWidgetItem *> ListView::CheckedItems() const
{
    QList<QListWidgetItem *> checked;
    if (!m_editMode)
        return checked;
    for (int i = 0; i < count(); ++i)
        if (item(i)->checkState() == Qt::Checked)
            checked << item(i);
    return checked;
}

bool ListView::SearchVisible() const
{
    return !m_search->isHidden();
}

void ListView::SetFilterText(const QString &text)
{
    if (m_search->text() != text) {
        m_search->setText(text); // comes back here through textChanged
        return;
    }
    for (int i = 0; i < count(); ++i)
        applyFilter(item(i));
}

void ListView::applyFilter(QListWidgetItem *item) const
{
    const QString filter = m_search->text();
    item->setHidden(!filter.isEmpty() && !item->text().contains(filter, Qt::CaseInsensitive));
}

void ListView::resizeEvent(QResizeEvent *event)
{
    QListWidget::resizeEvent(event);
    placeSearchBox();
}

void ListView::placeSearchBox()
{
    const int height = SearchVisible() ? m_search->sizeHint().height() + 4 : 0;
    setViewportMargins(0, height, 0, 0);
    if (height > 0) {
        const QRect area = contentsRect();
        m_search->setGeometry(area.left() + 2, area.top() + 2, area.width() - 4, height - 4);
    }
}
