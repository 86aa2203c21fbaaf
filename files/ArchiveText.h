// The text of a large library document, written on several threads.
//
// The result is byte for byte what Xml_Doc::savetext() gives: elements that hold many others (the
// databases with their cards) are written at once on worker threads, each into a piece of its own,
// and the pieces are joined in document order.
#pragma once

#include <string>

class Xml_Doc;

std::string archivedoctext(Xml_Doc &doc);
