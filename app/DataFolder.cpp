#include "app/DataFolder.h"

#include "document/ConfigDocument.h"

#include <QDir>
#include <QFileInfo>

namespace hx {

QString dataFolder(const QString &dataLocation)
{
    if (dataLocation.isEmpty())
        return QString();
    const QString folder = dataLocation + QStringLiteral("/HarvexConfig");
    const QString titled = dataLocation + u'/' + DocText::AppTitle;
    if (!QFileInfo::exists(folder) && QFileInfo(titled).isDir())
        QDir().rename(titled, folder); // if it can't be moved, a new log starts
    return folder;
}

} // namespace hx
