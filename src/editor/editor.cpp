// Page display, navigation and the text field editor.
