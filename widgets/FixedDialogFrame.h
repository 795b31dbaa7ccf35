#pragma once

class QWidget;

namespace dayvell {

// Makes a dialog one the window manager gives a title bar and a border only: no minimise,
// maximise or close, as buttons or as commands, so that a dialog is never hidden or enlarged
// on its own, nor closed but through its buttons. Qt's window flags ask for the decorations
// (and make it a dialog, transient for its parent's window); on X11 the functions are asked for
// as well, in the window's Motif hints, which Qt leaves open. A window manager that keeps its
// minimise button anyway (openbox does, for every dialog, and minimises the main window with it)
// sees the dialog and its main window come back at once. Call before the dialog is first shown;
// the dialog keeps the request for its whole life.
void askForFixedDialogFrame(QWidget& dialog);

}  // namespace dayvell
