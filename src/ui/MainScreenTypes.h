#pragma once

// The QML types of the main screen, its bars and the menu (module "Kiosk").
void registerMainScreenTypes();
