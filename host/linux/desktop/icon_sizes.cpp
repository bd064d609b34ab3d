// Writes the icon theme's bitmap sizes of the app's logo:
//   kestrel_icon_sizes LOGO.png OUT_DIR NAME SIZE...   ->   OUT_DIR/SIZExSIZE/apps/NAME.png
#include <QDir>
#include <QImage>
#include <cstdio>

int main(int argc, char **argv) {
  if (argc < 5) {
    std::fputs("usage: kestrel_icon_sizes LOGO.png OUT_DIR NAME SIZE...\n", stderr);
    return 2;
  }
  const QImage logo(QString::fromLocal8Bit(argv[1]));
  if (logo.isNull()) {
    std::fprintf(stderr, "kestrel_icon_sizes: cannot read %s\n", argv[1]);
    return 1;
  }
  const QString out = QString::fromLocal8Bit(argv[2]);
  const QString name = QString::fromLocal8Bit(argv[3]);
  for (int i = 4; i < argc; ++i) {
    const int size = QString::fromLocal8Bit(argv[i]).toInt();
    if (size <= 0) {
      std::fprintf(stderr, "kestrel_icon_sizes: %s is not a size\n", argv[i]);
      return 2;
    }
    // Halved step by step first: one bilinear step from 256 to 16 pixels would drop most of them.
    QImage icon = logo.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    while (icon.width() / 2 >= size)
      icon = icon.scaled(icon.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    icon =
        icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
    if (!QDir().mkpath(folder) || !icon.save(QStringLiteral("%1/%2.png").arg(folder, name))) {
      std::fprintf(stderr, "kestrel_icon_sizes: cannot write the %dx%d icon\n", size, size);
      return 1;
    }
  }
  return 0;
}
