#include "Morvel.DesktopOpener.h"

#include <QProcess>
#include <QStringList>

namespace
{
std::shared_ptr<DesktopOpener> &currentOpener()
{
    static std::shared_ptr<DesktopOpener> opener;
    return opener;
}
} // namespace

DesktopOpener &DesktopOpener::Current()
{
    auto &opener = currentOpener();
    if (!opener)
        opener = std::make_shared<XdgDesktopOpener>();
    return *opener;
}

void DesktopOpener::SetCurrent(std::shared_ptr<DesktopOpener> opener)
{
    currentOpener() = std::move(opener);
}

XdgDesktopOpener::XdgDesktopOpener(QString program) : m_program(std::move(program)) {}

void XdgDesktopOpener::OpenUrl(const QString &url)
{
    start(url);
}

void XdgDesktopOpener::OpenFile(const QString &fileName)
{
    start(fileName);
}

void XdgDesktopOpener::start(const QString &text) const
{
    // Detached, so the program neither waits for the browser nor owns its process. A missing
    // opener program is not reported: the caller reads no result.
    QProcess::startDetached(m_program, QStringList{text});
}
