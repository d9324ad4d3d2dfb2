/*
 * Maps a model name to the name of its picture, and registers the compiled-in image resource at
 * most once per process through std::call_once.
 */
#include "printers/device/KvxModelImages.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initImagesResource()
{
    Q_INIT_RESOURCE(images);
}

QString imageNameForModel(const QString &model)
{
    if (model.compare(QLatin1String("QX30"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Q30A_LSide");
    if (model.compare(QLatin1String("QX-TM1"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("KVX_TM_Series");
    if (model.compare(QLatin1String("QX10"), Qt::CaseInsensitive) == 0
        || model.compare(QLatin1String("QX20"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("KVX_QX_Series");
    return QString();
}

void registerModelImages()
{
    // call_once runs initImagesResource only on the first call; callers that arrive while it runs
    // wait until it has finished.
    static std::once_flag once;
    std::call_once(once, initImagesResource);
}
