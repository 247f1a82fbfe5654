#pragma once
// Plain USITT ASCII files the import tests read and build: the shape of the
// interchange document's own sample, and one of ours with every plain
// keyword, parts, times in every form and lower case.

namespace UsittSampleFiles {

inline const char* const DOCUMENT_SAMPLE =
    "IDENT 3:0\r\nMANUFACTUR Example\r\nCONSOLE Sample\r\nCLEAR ALL\r\nSET CHANNELS 512\r\n"
    "SET DIMMERS 512\r\nPATCH 1 1 1 100 2 2 100 3 3 100\r\n"
    "! Basic cue\r\nCUE 1\r\nTEXT House to half\r\nUP 5\r\nDOWN 5\r\nCHAN 1/50 2/50 3/H7F\r\n"
    "CUE 2\r\nUP 3 1\r\nDOWN 8 2\r\nFOLLOWON 10\r\nLINK 1\r\nCHAN 1/0 2/100\r\n"
    "GROUP 1\r\nTEXT Warm\r\nCHAN 1/100 3/HFF\r\nSUB 1 1\r\nUP 2\r\nDOWN 4\r\nCHAN 2/75\r\nENDDATA\r\n";

inline const char* const EVERY_KEYWORD =
    "ident 3:0\nmanufactur QEL\nconsole unknown\nset channels 10000\nset dimmers 32767\nset patch default\n"
    "patch 1 1 1 H80 2 2 50\ncue 10.5\ntext (Opening) look, \"quoted\"\npart 1\nchan 1@100\nup 0:05.5 1\n"
    "down 1:00:00 0.5\npart 2\nchan 2@H40\nup 2\nfollowon 1:30\nlink 1\n$$WAIT 5\nsub 7 3\nchan 1 10\n"
    "text Sub seven\nup 1\ndown 2\ngroup 0.5\nchan 10000 100\ntext last channel\nenddata\n";

inline const char* const FILES[] = {DOCUMENT_SAMPLE, EVERY_KEYWORD};

} // namespace UsittSampleFiles
