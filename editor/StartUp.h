// What start-up ties together before the first window opens, because the layers beneath know
// nothing of each other: the wait cursor follows the database layer's busy spans, and the error
// boundary shows database errors and the editor's own findings about a file's contents in their own
// dialog, captioned "Configuration Error", each naming the file.
#pragma once

class StartUp
{
public:
    StartUp() = delete;

    static void WireServices();
};
