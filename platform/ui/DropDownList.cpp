#include "DropDownList.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

DropDownList::DropDownList(QLineEdit *edit, QListWidget *list, Pick pick)
    : QObject(edit), m_edit(edit), m_list(list), m_pick(std::move(pick))
{
    edit->installEventFilter(this);
}

void DropDownList::Attach(QLineEdit *edit, QListWidget *list, Pick pick)
{
    new DropDownList(edit, list, std::move(pick));
}

bool DropDownList::handles(const QKeyEvent &event) const
{
    if (m_list->isHidden() || (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

bool DropDownList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        handles(*static_cast<QKeyEvent *>(event))) {
        // While the list is open these keys are its own; no shortcut or default button takes them.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            press(*static_cast<QKeyEvent *>(event));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void DropDownList::press(const QKeyEvent &event)
{
    const int last = m_list->count() - 1;
    const int row = m_list->currentRow();
    switch (event.key()) {
    case Qt::Key_Down:
        // From no current item Down starts at the top, Up at the bottom; both stop at the ends.
        if (last >= 0)
            m_list->setCurrentRow(row < 0 ? 0 : qMin(row + 1, last));
        break;
    case Qt::Key_Up:
        if (last >= 0)
            m_list->setCurrentRow(row < 0 ? last : qMax(row - 1, 0));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With no item chosen Enter closes the list as Escape does.
        if (QListWidgetItem *item = m_list->currentItem(); item && item->isSelected())
            m_pick(item);
        else
            m_list->hide();
        break;
    default:
        m_list->hide();
        break;
    }
}
