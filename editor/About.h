// The About box: the program's logo, title and version. A click anywhere in it closes it.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui
{
class TfrmAbout;
}

class QGraphicsDropShadowEffect;

class TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);
    ~TfrmAbout() override;

    // Shows a fresh box modally with its translated caption and version line; returns when it is
    // closed, the box released.
    static void ShowAbout();

    // A fresh box, made ready to show as ShowAbout shows it, owned by the caller. ShowAbout runs
    // it modally; tests show it without blocking.
    static std::unique_ptr<TfrmAbout> CreateAbout();

    // The version number, never translated.
    static QString strVersionInfo();

    // Closes the box; the form wires nothing to it.
    void btnCloseClick();

protected:
    // Shows the translatable texts afresh when another table is put in force.
    void changeEvent(QEvent *event) override;
    // Any mouse button released over the box closes it.
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void FormMouseUp();

    std::unique_ptr<Ui::TfrmAbout> ui;
    QGraphicsDropShadowEffect *shadowTitle = nullptr;
};
