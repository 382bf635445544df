import Kiosk

// A route's file is loaded by URL, which Qt 6.4 refuses for a file that binds its inner
// components to itself: the layout, bound, is PinScreenDialogForm.
PinScreenDialogForm {}
