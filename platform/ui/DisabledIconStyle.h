// The application's style with one change: a disabled picture is drawn as a mid-grey silhouette of
// itself. The usual washed-out picture nearly vanishes on a white tool bar; this grey stands out at
// least 3:1 against white and against the dark looks' backgrounds alike, whatever the picture's
// source (a file, the icon theme or a generated pixmap).
#pragma once

#include <QProxyStyle>

class DisabledIconStyle : public QProxyStyle
{
    Q_OBJECT
public:
    DisabledIconStyle();

    // The grey of disabled pictures.
    static QColor Ink();

    QPixmap generatedIconPixmap(QIcon::Mode iconMode, const QPixmap &pixmap,
                                const QStyleOption *option) const override;

    // Puts the style in force for the application once; later calls do nothing.
    static void Install();
};
