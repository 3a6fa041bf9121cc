#include "Maintenance/MaintenanceTexts.h"

#include "Models/FrenchCount.h"
#include "Services/Download/DownloadEngine.h"

using namespace Qt::StringLiterals;

namespace MaintenanceTexts {

QString byteCount(qint64 bytes)
{
    return DownloadEngine::frenchFileSize(bytes);
}

QString fileCount(qsizetype count)
{
    return FrenchCount::counted(count, u"fichier");
}

QString filesAndSize(qsizetype count, qint64 bytes)
{
    return fileCount(count) + u" · "_s + byteCount(bytes);
}

QString trashed(qsizetype count)
{
    return fileCount(count) + u" mis à la corbeille."_s;
}

} // namespace MaintenanceTexts
