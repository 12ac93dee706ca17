#pragma once
// Fonts with a list of faces: the first draws what it can, the others what it lacks.
#include <QFont>
#include <QStringList>

namespace Platform {

// Gives `font` the faces `families`, in order. Qt keeps the faces it found for what a face lacks
// under that face alone, whatever list named them, so that a later list with the same first face
// would draw with the faces of the first list. Each list of further faces therefore gets a style
// strategy of its own, made of flags that change nothing for outline faces.
void Set_Font_Families(QFont& font, const QStringList& families);

}  // namespace Platform
