#pragma once

#include "state/MenuProvider.h"

// The selected category of the landscape menu, held apart from the portrait one.
class MenuProviderHorizontal : public MenuProvider {
    Q_OBJECT
public:
    using MenuProvider::MenuProvider;
};
