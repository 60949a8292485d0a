// mmCIF files the reader must refuse, given to the built program's commands as a user gives
// them: each command ends with exit 1 and the reason, plain and gzip-compressed alike, and
// never with a crash or a picture.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/molecule/PdbFixtures.h"
#include "tests/support/Gzip.h"
#include "tests/support/ShellRun.h"

namespace {

using fixtures::TempFile;

testrun::ShellResult Tessaline(const std::string& args, const std::string& workDir) {
    return testrun::RunInShell(workDir, "'" TESSALINE_EXE "' " + args);
}

std::string AtomTable(std::initializer_list<const char*> ids) {
    std::string t =
        "loop_\n_atom_site.group_PDB\n_atom_site.id\n_atom_site.label_atom_id\n"
        "_atom_site.label_comp_id\n_atom_site.label_asym_id\n_atom_site.label_seq_id\n"
        "_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\n";
    for (const char* id : ids) {
        t += std::string("ATOM ") + id + " N ALA A 1 1.0 2.0 3.0\n";
    }
    return t;
}

struct RefusedCase {
    const char* name;
    std::string text;
    const char* says;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedCif : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedCif, EveryCommandSaysWhyAndFails) {
    const RefusedCase& c = GetParam();
    for (const bool packed : {false, true}) {
        const TempFile file(packed ? fixtures::Gzip(c.text) : c.text,
                            packed ? "refused.cif.gz" : "refused.cif");
        const std::string picture = file.dir() + "/out.png";
        for (const std::string& command : std::vector<std::string>{
                 "--info", "--info --load", "--snapshot '" + picture + "' --ticks 0"}) {
            const testrun::ShellResult r =
                Tessaline(command + " '" + file.path() + "'", file.dir());
            EXPECT_EQ(r.exitCode, 1) << command << (packed ? " packed" : "") << ": " << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << command << ": " << r.err;
            struct stat st;
            EXPECT_NE(stat(picture.c_str(), &st), 0) << command;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCif,
    testing::Values(
        // The highest int32 as an id, then ids below it: the serial rule would number them past
        // the int32 range.
        RefusedCase{"IdAtTheInt32Limit", "data_x\n" + AtomTable({"2147483647", "5", "6"}),
                    "line 12: the atom id 2147483647 is past 2147483646, the highest id an atom "
                    "can have"},
        RefusedCase{"IdAtTheInt32LimitThenOne", "data_x\n" + AtomTable({"2147483647", "1"}),
                    "the atom id 2147483647 is past 2147483646"},
        // Ids the number conversion holds at the int32 limit.
        RefusedCase{"IdOf2To31", "data_x\n" + AtomTable({"2147483648", "5", "6"}),
                    "the atom id 2147483648 is past 2147483646"},
        RefusedCase{"IdOf2To63", "data_x\n" + AtomTable({"9223372036854775808", "5", "6"}),
                    "the atom id 9223372036854775808 is past 2147483646"},
        RefusedCase{"IdOf2To64", "data_x\n" + AtomTable({"18446744073709551616", "5", "6"}),
                    "the atom id 18446744073709551616 is past 2147483646"},
        RefusedCase{"FallingIdAtTheLimit", "data_x\n" + AtomTable({"2147483646", "1"}),
                    "line 13: the atom after id 2147483646 takes the next id, 2147483647"},
        // mmCIF whose data_ line is missing: never read as PDB text.
        RefusedCase{"WithoutItsDataLine", AtomTable({"1", "2", "3"}),
                    "it holds mmCIF items (loop_, _atom_site.) but no data_ line before them"}),
    [](const testing::TestParamInfo<RefusedCase>& p) { return std::string(p.param.name); });

}  // namespace
