// Hands a URL or a file to the desktop: the browser for a URL, the default application for a file.
// The link class goes through the current opener, so tests can put a recording one in its place.
#pragma once

#include <QString>
#include <memory>

class DesktopOpener
{
public:
    virtual ~DesktopOpener() = default;

    // Open the URL in the desktop's web browser. No result: a URL nobody can open is not reported.
    virtual void OpenUrl(const QString &url) = 0;
    // Open the file with the desktop's default application for its type. No result either.
    virtual void OpenFile(const QString &fileName) = 0;

    // The opener in force. Without one set, the xdg-open opener below.
    static DesktopOpener &Current();
    // Put an opener in force; an empty pointer brings the xdg-open opener back.
    static void SetCurrent(std::shared_ptr<DesktopOpener> opener);
};

// Starts the desktop's opener program (xdg-open) detached, with the text as its single argument.
// No shell is involved, so nothing in the text can change what is run.
class XdgDesktopOpener : public DesktopOpener
{
public:
    explicit XdgDesktopOpener(QString program = QStringLiteral("xdg-open"));

    void OpenUrl(const QString &url) override;
    void OpenFile(const QString &fileName) override;

private:
    void start(const QString &text) const;

    QString m_program;
};
