// An install into a temporary prefix: a build configured with that prefix,
// installed with cmake --install, runs from there, prints its version and
// reads its argument files from PREFIX/etc/zebo. It is built without
// FreeType and fontconfig, as a system without them builds it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "ghostscript.h"
#include "run.h"

namespace {

// Configures, builds and installs; "" when that worked, else its messages.
std::string InstallInto(const std::string& root, const std::string& prefix) {
  const std::string build = root + "/build";
  const std::string script =
      "set -e; cmake -S '" SOURCE_DIR "' -B '" + build + "' -G '" CMAKE_GENERATOR_NAME
      "' -DCMAKE_CXX_COMPILER='" CXX_COMPILER "' -DCMAKE_BUILD_TYPE=Debug -DZEBO_TESTS=OFF"
      " -DZEBO_SYSTEM_FONTS=OFF -DZEBO_CUPS_FILTER=ON -DZEBO_CUPS_SERVERBIN='" + prefix + "/lib/cups'"
      " -DZEBO_CUPS_DATADIR='" + prefix + "/share/cups'"
      " -DCMAKE_INSTALL_PREFIX='" + prefix + "' >/dev/null; cmake --build '" + build +
      "' -j 2 >/dev/null; cmake --install '" + build + "' --prefix '" + prefix + "' >/dev/null";
  RunResult r =
      RunProgram("/bin/sh", {"-c", script},
                 RunOptions().Env({"PATH=" CMAKE_BIN_DIR ":/usr/local/bin:/usr/bin:/bin"}));
  return r.status == 0 ? "" : r.out + r.err + " (status " + std::to_string(r.status) + ")";
}

// One test, as the build is the expensive part.
TEST(Installed, RunsFromThePrefixAndReadsItsConfigurationDirectory) {
  WorkDir root;
  // CMake places no object file in a build directory of more than about
  // 1,000 characters (CMAKE_OBJECT_PATH_MAX), and a try-compile fails there.
  if (root.path.size() > 1100)
    GTEST_SKIP() << "TMPDIR is too long for a CMake build (" << root.path.size() << " characters)";
  const std::string prefix = root.path + "/prefix";
  ASSERT_EQ(InstallInto(root.path, prefix), "");

  for (const char* file : {"bin/zebo", "bin/optfix"}) {
    struct stat st;
    ASSERT_EQ(stat((prefix + "/" + file).c_str(), &st), 0) << file;
    EXPECT_TRUE(st.st_mode & S_IXOTH) << file;
  }
  for (const char* file : {"share/man/man1/zebo.1", "share/man/man1/optfix.1", "share/doc/zebo/README.md",
                           "share/doc/zebo/LICENSE"})
    EXPECT_TRUE(FileExists(prefix + "/" + file)) << file;
  EXPECT_EQ(ReadFileBytes(prefix + "/share/man/man1/zebo.1"), ReadFileBytes(SOURCE_DIR "/docs/zebo.1"));

  RunResult zebo = RunProgram(prefix + "/bin/zebo", {"--version"});
  EXPECT_EQ(zebo.status, 0);
  EXPECT_EQ(zebo.out, "zebo 8.10\nno system fonts (built without FreeType and fontconfig)\n");
  RunResult optfix = RunProgram(prefix + "/bin/optfix", {"--version"});
  EXPECT_EQ(optfix.status, 0);
  EXPECT_EQ(optfix.out, "optfix 8.10\n");

#ifdef ZEBO_HAVE_HIGHLIGHT
  // The highlighting module is installed with the program, which loads it
  // from there.
  EXPECT_TRUE(FileExists(prefix + "/" CMAKE_INSTALL_LIBDIR_NAME "/zebo/zebo-highlight.so"));
  RunResult hl = RunProgram(prefix + "/bin/zebo", {"-hlc", "-nb"}, RunOptions().StdinData("int x; /* y */\n"));
  ASSERT_EQ(hl.status, 0) << hl.err;
  EXPECT_NE(hl.out.find("4 F\n15920 (int )B\n"), std::string::npos) << "int in the bold companion";
#endif

  const std::string etc = prefix + "/etc/zebo";
  ASSERT_EQ(system(("mkdir -p '" + etc + "'").c_str()), 0);
  WriteFileBytes(etc + "/zebo.adm", "-nb -foC\n");
  WriteFileBytes(etc + "/zebo.cfg", "-bx\n");
  WriteFileBytes(prefix + "/bin/zebo.adm", "-ro\n");  // beside the program: not its place now
  RunResult r = RunProgram(prefix + "/bin/zebo", {}, RunOptions().StdinData("installed\n"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("(installed)B"), std::string::npos);
  EXPECT_EQ(r.out.find("Page: 1)B"), std::string::npos) << "zebo.adm's -nb";
  EXPECT_NE(r.out.find("0 200 /ZEBOCourier\n"), std::string::npos) << "zebo.adm's -foC";
  EXPECT_NE(r.out.find("/LandMode false def"), std::string::npos) << "bin/zebo.adm is not read";
  EXPECT_NE(r.out.find("\nBoxPage\n"), std::string::npos) << "zebo.cfg of the installation, the last place";
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << gs.output;
  EXPECT_EQ(gs.pages, 1);

  // Without system fonts the resident fonts' own extra glyphs still print
  // (the quotes, from the copy of the argument file's Courier); what no
  // resident font has is "?".
  RunResult u = RunProgram(prefix + "/bin/zebo", {"-enu"},
                           RunOptions().StdinData("\xE2\x80\x9C\xD0\x96\xE2\x80\x9D\n").MessagesTerminal());
  ASSERT_EQ(u.status, 0) << u.err;
  EXPECT_NE(u.out.find("4 F\n15920 (!)B\n0 F (?)S\n4 F (\")S\n0 F\n"), std::string::npos) << u.out;
  EXPECT_EQ(u.out.find("ZEBOU"), std::string::npos);
  EXPECT_NE(u.err.find("1 UTF-8 character(s) not in the printer's character set"), std::string::npos)
      << u.err;
  EXPECT_TRUE(RunGs(u.out).ok);

  // The CUPS filter: a link to the program, so that it is the installation
  // and reads its zebo.adm, and the .convs line that sends text through it.
  const std::string filter = prefix + "/lib/cups/filter/zebo";
  std::error_code ec;
  EXPECT_EQ(std::filesystem::read_symlink(filter, ec), prefix + "/bin/zebo") << ec.message();
  EXPECT_NE(ReadFileBytes(prefix + "/share/cups/mime/zebo.convs").find("\ntext/plain application/postscript 0 zebo\n"),
            std::string::npos);
  RunResult job = RunProgram(filter, {"3", "alice", "A job", "1", ""},
                             RunOptions().StdinData("spooled\n").Env({"CONTENT_TYPE=text/plain", "PRINTER=q"}));
  ASSERT_EQ(job.status, 0) << job.err;
  EXPECT_NE(job.out.find("%%Title: A job\n"), std::string::npos);
  EXPECT_EQ(job.out.find("Page: 1)B"), std::string::npos) << "zebo.adm's -nb";
  EXPECT_NE(job.out.find("\nBoxPage\n"), std::string::npos) << "the installation's zebo.cfg";
  EXPECT_TRUE(RunGs(job.out).ok);
}

}  // namespace
