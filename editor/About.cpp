#include "About.h"

#include "EditorLanguage.h"
#include "Images.h"
#include "ui_About.h"

#include <ui/FixedWindowFlags.h>
#include <ui/ModalRunner.h>

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QtMath>

namespace
{

// Texts of the box that code sets. The caption and "Version" go through the data module's lookup;
// the version number stays as it is.
const char *const strAbout = "About";
const char *const strVersion = "Version";

} // namespace

TfrmAbout::TfrmAbout(QWidget *parent)
    : QDialog(parent, FixedDialogFlags), ui(std::make_unique<Ui::TfrmAbout>())
{
    ui->setupUi(this);
    setFixedSize(588, 332);

    ui->imgLogo->setPixmap(Images::logoImage().pixmap(QSize(128, 128)));
    ui->lblPart->hide();

    // The title's soft shadow: 2 pixels away towards the lower right, faint and a little blurred.
    shadowTitle = new QGraphicsDropShadowEffect(this);
    shadowTitle->setObjectName(QStringLiteral("shadowTitle"));
    const qreal distance = 2.0;
    const qreal direction = qDegreesToRadians(45.0);
    shadowTitle->setOffset(distance * qCos(direction), distance * qSin(direction));
    shadowTitle->setBlurRadius(4);
    shadowTitle->setColor(QColor(0, 0, 0, 77));
    ui->lblTitle->setGraphicsEffect(shadowTitle);

    // The logo and the labels take no clicks, so a click anywhere reaches the box itself.
    for (QWidget *w : {static_cast<QWidget *>(ui->ltLeft), static_cast<QWidget *>(ui->imgLogo),
                       static_cast<QWidget *>(ui->lblTitle), static_cast<QWidget *>(ui->lblVersion),
                       static_cast<QWidget *>(ui->lbl64bits), static_cast<QWidget *>(ui->lbl32bits),
                       static_cast<QWidget *>(ui->lblPart)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

TfrmAbout::~TfrmAbout() = default;

QString TfrmAbout::strVersionInfo()
{
    return QStringLiteral("1.3.1");
}

std::unique_ptr<TfrmAbout> TfrmAbout::CreateAbout()
{
    auto box = std::make_unique<TfrmAbout>();
    box->setWindowTitle(EditorLanguage::TranslateStored(QString::fromLatin1(strAbout)));
    box->ui->lbl32bits->hide();
    box->ui->lblVersion->setText(QStringLiteral("%1 %2").arg(
        EditorLanguage::TranslateStored(QString::fromLatin1(strVersion)), strVersionInfo()));
    return box;
}

void TfrmAbout::ShowAbout()
{
    const std::unique_ptr<TfrmAbout> box = CreateAbout();
    ModalRunner::Exec(*box);
}

void TfrmAbout::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}

void TfrmAbout::mouseReleaseEvent(QMouseEvent *event)
{
    FormMouseUp();
    event->accept();
}

void TfrmAbout::FormMouseUp()
{
    close();
}

void TfrmAbout::btnCloseClick()
{
    close();
}
