#include "Courses.h"

#include "ui_Courses.h"

#include "DataModule.h"
#include "db/DbDataSet.h"
#include "db/DbField.h"
#include "ui/ListView.h"
#include "ui/TranslationTable.h"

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
    DbDataSet *courses = DM->qCourse;
    if (!courses->Active())
        return;
    courses->ForEachRow([&](int) {
        QListWidgetItem *item =
            ui->lvCourses->AddItem(DM->qCourseTitle->AsString(), DM->qCoursePath->AsString());
        LinkFillControlToField2FilledListItem(item);
    });
}

void TfrmCourses::LinkFillControlToField2FilledListItem(QListWidgetItem *item)
{
    ListView::SetTag(item, int(DM->qCourseCourseID->AsInteger()));
}
