// The editor's pictures: the action images, the side list's page images, the record lists'
// state images and the welcome panels' images. Every picture is an SVG file among the program's
// resources (editor/icons), so it stays sharp at every size the windows ask for; where the
// freedesktop icon names have a fitting one, the desktop's icon theme is asked first.
#pragma once

#include <QIcon>

class Images
{
public:
    Images() = delete;

    // Indexes of the action pictures, as the actions, menus and tool bar name them.
    enum ActionImage {
        imgDivision = 0,
        imgDivisionAdd = 1,
        imgDivisionDel = 2,
        imgDivisionEdit = 3,
        imgGroup = 4,
        imgGroupAdd = 5,
        imgGroupDel = 6,
        imgGroupEdit = 7,
        imgCourse = 8,
        imgCourseAdd = 9,
        imgCourseDel = 10,
        imgCourseEdit = 11,
        imgGroupCourse = 12,
        imgGroupCourseAdd = 13,
        imgGroupCourseDel = 14,
        imgFileOpen = 15,
        imgFileNew = 16,
        imgFileSave = 17,
        imgHelp = 18,
        imgInfo = 19,
        imgSelectionMode = 20,
        imgRecent = 21,
        imgPdf = 22,
        ActionImageCount = 23
    };

    // Indexes of the side list's page pictures, by page index.
    enum SideImage { sideMain = 0, sideCourses = 1, sideGroups = 2, sideReport = 3, SideImageCount = 4 };

    // Indexes of the record lists' state pictures; an enabled record shows smallCheckbox.
    enum SmallImage { smallCheckbox = 0, smallRadio = 1, SmallImageCount = 2 };

    // Indexes of the welcome panels' pictures.
    enum WelcomeImage {
        welcomeGear = 0,
        welcomeOpen = 1,
        welcomeSupport = 2,
        welcomeHelp = 3,
        WelcomeImageCount = 4
    };

    // The picture for an index; an index out of range (such as -1, "no image") gives a null icon.
    static QIcon actionImage(int index);
    static QIcon sideImage(int index);
    static QIcon smallImage(int index);
    static QIcon welcomeImage(int index);

    // The check-box picture of the record lists (smallImage(smallCheckbox)).
    static QIcon checkImage();

    // The program's logo (always our own picture), meant for 128 x 128.
    static QIcon logoImage();
};
