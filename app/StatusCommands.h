#pragma once

#include "CommandError.h"

class QLineEdit;
class QString;
class TextClipboard;

// "Zamień": shows the converted status text in the result field.
void ReplaceCommand(const QString &statusText, QLineEdit &result);

// "Kopiuj": as ReplaceCommand, then puts the result field's text on the
// clipboard. Throws CommandError("Cannot open clipboard") if the clipboard
// does not take it; the result field keeps the converted text.
void CopyCommand(const QString &statusText, QLineEdit &result, TextClipboard &clipboard);
