// A C library without its CP932 converter, as in a small image that lacks
// the gconv modules, for one child process: GCONV_PATH names a directory
// whose module list says that CP932 is converted by a module that is not
// there.  glibc reads that list before its own and keeps the first word on
// each conversion, so iconv_open("UTF-8", "CP932") fails in the child.
#pragma once
#include "../settings/temp_dir.h"

#include <cstdlib>
#include <string>

class WithoutCp932Converter {
public:
    WithoutCp932Converter() {
        write_file(modules_ / "gconv-modules",
                   "module\tCP932//\tINTERNAL\tNO-SUCH-MODULE\t1\nmodule\tINTERNAL\tCP932//\tNO-SUCH-MODULE\t1\n");
    }
    // The variable that takes the converter away.
    std::string environment() const { return "GCONV_PATH=" + modules_.path(); }
    // Empty when a child with that environment indeed lacks the converter
    // (and one without it has it), else why the test cannot be made here.
    std::string cannot_be_made() const {
        const std::string probe = " iconv -f CP932 -t UTF-8 < /dev/null > /dev/null 2>&1";
        if (std::system(("env" + probe).c_str()) != 0) return "iconv(1) cannot convert CP932 even with its modules";
        if (std::system(("env " + environment() + probe).c_str()) == 0)
            return "this C library keeps its CP932 converter when GCONV_PATH names another module list";
        return "";
    }

private:
    TempDir modules_;
};
