// Compresses a translation pack for shipping: zorv_compress_pack packs/fr.json packs/fr.json.lzfse
// (run from src/kit/text after editing a pack that ships compressed).
#include "kit/support/LzvnTestEncoder.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fputs("Usage: zorv_compress_pack INPUT.json OUTPUT.json.lzfse\n", stderr);
        return 2;
    }
    QFile input(QString::fromLocal8Bit(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(input.errorString()));
        return 1;
    }
    QSaveFile output(QString::fromLocal8Bit(argv[2]));
    if (!output.open(QIODevice::WriteOnly) || output.write(LzvnTestEncoder::encodeStream(input.readAll())) < 0
        || !output.commit()) {
        std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(output.errorString()));
        return 1;
    }
    return 0;
}
