#include "Courses.h"

#include "DataModule.h"
#include "ui_Courses.h"

#include <bind/ListLink.h>
#include <db/DbDataSet.h>
#include <db/DbField.h>
#include <ui/ListView.h>
#include <ui/TranslationTable.h>

TfrmCourses::TfrmCourses(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmCourses>())
{
    ui->setupUi(this);
    // The picker's only purpose is ticking courses: its list is always in selection mode.
    ui->lvCourses->SetEditMode(true);
    FillCourses();
    FormCreate();
}

TfrmCourses::~TfrmCourses() = default;

ListView *TfrmCourses::lvCourses() const
{
    return ui->lvCourses;
}

void TfrmCourses::FormCreate()
{
    setWindowTitle(TranslateText(QStringLiteral("Courses")));
}

void TfrmCourses::FillCourses()
{
    // Every stored course in the dataset's order, enabled or not; the title with the path below it.
    // A course whose post was refused is not in the file, so a link to it would name nothing.
    LinkFillControlToField2 = new FillLink(DM->qCourse, ui->lvCourses, this);
    LinkFillControlToField2->SetStoredRowsOnly(true);
    LinkFillControlToField2->SetTextField(DM->qCourseTitle);
    LinkFillControlToField2->SetDetailField(DM->qCoursePath);
    LinkFillControlToField2->SetKeyField(DM->qCourseCourseID);
    LinkFillControlToField2->OnFilledListItem = [this](ListLinkItem &item) {
        LinkFillControlToField2FilledListItem(item);
    };
    LinkFillControlToField2->Fill();
}

void TfrmCourses::LinkFillControlToField2FilledListItem(ListLinkItem &item)
{
    item.SetTag(item.Key());
}
