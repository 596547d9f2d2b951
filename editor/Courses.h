// The course picker: every course of the configuration, enabled or not, in a list whose items all
// carry a check box and their course's key. The caller shows it modally and reads the ticked items.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui
{
class TfrmCourses;
}
class FillLink;
class ListView;
class ListLinkItem;

class TfrmCourses : public QDialog
{
    Q_OBJECT
public:
    // Creating the picker fills its list from the data module's courses and sets its caption.
    explicit TfrmCourses(QWidget *parent = nullptr);
    ~TfrmCourses() override;

    ListView *lvCourses() const;

private:
    void FormCreate();
    void FillCourses();
    void LinkFillControlToField2FilledListItem(ListLinkItem &item);

    std::unique_ptr<Ui::TfrmCourses> ui;
    FillLink *LinkFillControlToField2 = nullptr;
};
