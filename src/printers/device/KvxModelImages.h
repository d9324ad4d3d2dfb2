#pragma once

// The picture of each model of the family, by image name, compiled into the core library's
// resources (":/images/<name>.svg").

#include <QString>

// "Q30A_LSide" for the QX30, "KVX_TM_Series" for the QX-TM1, "KVX_QX_Series" for the QX10 and QX20;
// a null QString for any other model.
QString imageNameForModel(const QString &model);

// Makes the pictures available to Resources::imagePath. The core library is static, so its
// resources are linked in only when something registers them; safe to call often, from any thread.
void registerModelImages();
