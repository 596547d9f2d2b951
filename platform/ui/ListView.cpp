#include "ListView.h"

#include "ListViewDelegate.h"
#include "ListViewFilter.h"
#include "ListViewItems.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QResizeEvent>

ListView::ListView(QWidget *parent) : QListView(parent), m_filter(new ListViewFilter(this))
{
    setModel(m_filter);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { emit currentRowChanged(RowOf(current)); });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { emit rowClicked(RowOf(index)); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { emit rowOpened(RowOf(index)); });
    setItemDelegate(new ListViewDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    // Every row has the same height, so the view lays out a list of any length without asking
    // each row for its size.
    setUniformItemSizes(true);
    // Rows elide their texts to the list's width, so they follow it and never need a side scroll.
    setResizeMode(QListView::Adjust);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QLineEdit *ListView::SearchBox() const
{
    if (!m_search) {
        auto *self = const_cast<ListView *>(this);
        m_search = new QLineEdit(self);
        m_search->setObjectName(QStringLiteral("edSearch"));
        m_search->setClearButtonEnabled(true);
        m_search->setText(m_filter->FilterText());
        connect(m_search, &QLineEdit::textChanged, self, &ListView::SetFilterText);
        if (isVisible())
            m_search->show();
        self->PlaceSearchBox();
    }
    return m_search;
}

ListViewModel *ListView::Rows() const
{
    return m_filter->Rows();
}

void ListView::SetRows(ListViewModel *rows)
{
    m_filter->SetRows(rows);
}

const ListViewModel &ListView::ShownModel() const
{
    if (const ListViewModel *rows = Rows())
        return *rows;
    if (!m_noRows)
        m_noRows = new ListViewItems(const_cast<ListView *>(this));
    return *m_noRows;
}

int ListView::Count() const
{
    return ShownModel().Count();
}

QString ListView::Text(int row) const
{
    return ShownModel().Text(row);
}

QString ListView::Detail(int row) const
{
    return ShownModel().Detail(row);
}

int ListView::ImageIndex(int row) const
{
    return ShownModel().ImageIndex(row);
}

qint64 ListView::Tag(int row) const
{
    return ShownModel().Tag(row);
}

int ListView::RowOf(const QModelIndex &shown) const
{
    return shown.isValid() ? m_filter->mapToSource(shown).row() : -1;
}

QModelIndex ListView::ShownIndex(int row) const
{
    if (row < 0 || row >= Count())
        return {};
    return m_filter->mapFromSource(ShownModel().index(row));
}

int ListView::CurrentRow() const
{
    return RowOf(currentIndex());
}

void ListView::SetCurrentRow(int row)
{
    const QModelIndex shown = ShownIndex(row);
    if (shown.isValid())
        selectionModel()->setCurrentIndex(shown, QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clear();
}

bool ListView::HasSelectedItem() const
{
    return selectionModel()->hasSelection();
}

void ListView::SetImages(const QList<QIcon> &images)
{
    m_filter->SetImages(images);
}

bool ListView::HasImages() const
{
    return !m_filter->Images().isEmpty();
}

bool ListView::EditMode() const
{
    return m_filter->Checkable();
}

void ListView::SetEditMode(bool on)
{
    m_filter->SetCheckable(on);
}

bool ListView::IsChecked(int row) const
{
    return m_filter->IsChecked(row);
}

void ListView::SetChecked(int row, bool checked)
{
    m_filter->SetChecked(row, checked);
}

QList<int> ListView::CheckedRows() const
{
    return m_filter->CheckedRows();
}

bool ListView::SearchVisible() const
{
    return !SearchBox()->isHidden();
}

void ListView::SetFilterText(const QString &text)
{
    if (m_search && m_search->text() != text) {
        m_search->setText(text); // comes back here through textChanged
        return;
    }
    if (text == m_filter->FilterText())
        return;
    m_filter->SetFilterText(text);
    emit filterChanged();
}

int ListView::FirstShownRow() const
{
    return RowOf(m_filter->index(0, 0));
}

// Every row has the size of the first, so a change below it is redrawn where it is; QListView would
// lay out the whole list again, which for a long list costs far more than the change.
void ListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                           const QList<int> &roles)
{
    if (topLeft.row() == 0)
        QListView::dataChanged(topLeft, bottomRight, roles);
    else
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void ListView::keyPressEvent(QKeyEvent *event)
{
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Only the list's own key: Enter in the search box, passed on to its parent, opens nothing.
    if (enter && hasFocus() && CurrentRow() >= 0 &&
        isSignalConnected(QMetaMethod::fromSignal(&ListView::rowOpened))) {
        event->accept();
        emit rowOpened(CurrentRow());
        return;
    }
    QListView::keyPressEvent(event);
}

void ListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    PlaceSearchBox();
}

void ListView::showEvent(QShowEvent *event)
{
    SearchBox();
    QListView::showEvent(event);
}

bool ListView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_search && m_searchGap && watched == m_searchGap->parentWidget() &&
        (event->type() == QEvent::Show || event->type() == QEvent::ZOrderChange))
        m_search->raise();
    return QListView::eventFilter(watched, event);
}

void ListView::PlaceSearchBox()
{
    if (!m_search)
        return;
    const int height = SearchVisible() ? m_search->sizeHint().height() + 4 : 0;
    // The vertical scroll bar runs the list's whole height, beside the viewport's top margin too;
    // a gap as high as the margin above it keeps it beside the rows, clear of the search box.
    if (!m_searchGap) {
        m_searchGap = new QWidget;
        m_searchGap->setObjectName(QStringLiteral("searchGap"));
        addScrollBarWidget(m_searchGap, Qt::AlignTop);
        // The strip comes up over the box when the bar appears; the box stays on top.
        if (QWidget *strip = m_searchGap->parentWidget())
            strip->installEventFilter(this);
    }
    m_searchGap->setFixedHeight(height);
    setViewportMargins(0, height, 0, 0);
    if (height > 0) {
        const QRect area = contentsRect();
        m_search->setGeometry(area.left() + 2, area.top() + 2, area.width() - 4, height - 4);
        m_search->raise();
    }
}
