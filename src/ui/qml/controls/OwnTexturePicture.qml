import QtQuick
import Kiosk

// A picture with transparent parts on a texture of its own whose sides are powers of two, drawn
// as an icon is and as one is while its dialog fades in: an icon that the texture atlas turns
// away (once it is full) gets such a texture. The first-use warm-up draws it, since a software
// renderer builds a drawing program for each kind of texture it samples: the payment dialog's
// icons found the atlas full on the first Pay and waited some 35 ms on a real window for the
// program of this kind.
Item {
    component Picture: Image {
        objectName: "ownTexturePicture"
        // Drawn from its outlines: at half the atlas's side (see KioskShell), the smallest
        // picture the atlas turns away.
        source: MediaPaths.url("assets/icons/money.svg")
        sourceSize.width: 256
        sourceSize.height: 256
    }
    Picture {}
    Picture { opacity: 0.5 }
}
