#pragma once
// The shell's textures ("0.PNG" .. "10.PNG" and "icon.PNG"), drawn in the
// controls' look with the shell's colours: button faces on the palette's
// navy (28, 44, 64), the framed look's gold (113, 86, 20), amber text
// (208, 159, 49) and dark panels. vek-skingen --shell <folder> writes them
// with their "shell_images.qrc".

#include <QImage>
#include <QString>

#include <vector>

struct ShellTextureC {
    QString name; // below ":/images/"
    QImage image;
};

std::vector<ShellTextureC> DrawShellTextures();
