// The application's style with one change: a disabled picture is drawn as a lighter grey form of
// itself. The usual washed-out picture nearly vanishes on a white tool bar, and a one-grey
// silhouette makes pictures that differ only inside (add, edit, delete) look alike. Here every
// pixel keeps its alpha and its lightness within the picture, spread over a band of greys from a
// mid grey, which stands out at least 3:1 against white and against the dark looks' backgrounds
// alike, up to a light grey; so the shapes and marks inside stay, without their colours. This holds
// whatever the picture's source (a file, the icon theme or a generated pixmap), and needs no
// knowledge of the background, so a picture cached in one look still reads in another.
#pragma once

#include <QProxyStyle>

class DisabledIconStyle : public QProxyStyle
{
    Q_OBJECT
public:
    DisabledIconStyle();

    // The grey of the darkest parts of disabled pictures.
    static QColor Ink();

    QPixmap generatedIconPixmap(QIcon::Mode iconMode, const QPixmap &pixmap,
                                const QStyleOption *option) const override;

    // Puts the style in force for the application once; later calls do nothing.
    static void Install();
};
