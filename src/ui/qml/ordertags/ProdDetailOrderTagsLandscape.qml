import QtQuick

// The order tag sections of the landscape detail form: collapsible, names without min/max.
ProdDetailOrderTagsPortrait {
    landscape: true
}
