// The archive services that the import and the export call: writing and reading ".qva" archives
// on the archive threads, their progress, the media list of a document, and putting a read
// document into the library.
//
// The archive module fills these in when the program starts; until it does, each member is empty
// and the import and export say that archives are not available (plain ".qv" database files do not
// need them). Tests put fakes in.
#pragma once

#include <functional>
#include <string>

class Xml_Doc;

struct sArchiveApi {
    // Starts writing an archive of doc (gzip-compressed when compress) and its media files on the
    // writer thread; 1 when started.
    std::function<int(const std::string &path, Xml_Doc *doc, int compress)> writearchive;
    // Starts reading an archive into doc on the reader thread; 1 when started.
    std::function<int(const std::string &path, Xml_Doc *doc)> loadarchive;
    // 1 when the file starts with an archive magic.
    std::function<int(const std::string &path)> isarchive;
    // Progress of the running archive job in percent; 100 or more means finished.
    std::function<int()> archiveprogress;
    // Collects the media files that the document's card texts refer to for the next archive and
    // returns their number.
    std::function<int(Xml_Doc *doc)> collectmedia;
    // Shows the restore dialog titled "Loading" and polls the reader until the archive read into
    // doc is in the library (1 when the poll was started).
    std::function<int(Xml_Doc *doc)> followarchiveread;
};

sArchiveApi &archiveapi();
