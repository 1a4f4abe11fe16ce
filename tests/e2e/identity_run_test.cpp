// Who is printing, in whole runs: with no environment at all, with USER and
// HOSTNAME unset, and for a user the password database does not know.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "ghostscript.h"
#include "run.h"

namespace {

std::string SystemHost() {
  char host[256] = "";
  gethostname(host, sizeof host);
  return std::string(host).substr(0, 49);
}

std::string Creator(const std::string& doc) {
  size_t at = doc.find("%%Creator: ");
  return at == std::string::npos ? "" : doc.substr(at, doc.find('\n', at) - at);
}

TEST(IdentityRun, TheSystemNamesTheUserAndHostWhenTheEnvironmentDoesNot) {
  struct passwd* pw = getpwuid(getuid());
  ASSERT_NE(pw, nullptr);
  const std::string host = SystemHost();
  struct Case {
    const char* what;
    RunOptions run;
    std::string id;
  };
  const Case cases[] = {
      {"env -i", RunOptions().StdinData("x\n").BareEnv(), std::string(pw->pw_name) + "@" + host},
      {"USER and HOSTNAME unset",
       RunOptions().StdinData("x\n").Env({"USER", "HOSTNAME", "LOGNAME=logan"}), "logan@" + host},
      {"all pinned", RunOptions().StdinData("x\n"), "tester@testhost"},
  };
  for (const Case& c : cases) {
    RunResult r = RunZebo({"-id", "-ga##id"}, c.run);
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
    EXPECT_EQ(Creator(r.out), "%%Creator: ZEBO V8.10:[" + c.id + "]") << c.what;
    EXPECT_NE(r.out.find("/TMStr ([ " + c.id + " ]) def"), std::string::npos) << c.what;
    EXPECT_NE(r.out.find("(" + c.id + ")"), std::string::npos) << c.what << ": ##id in the gaudy comment";
    EXPECT_TRUE(RunGs(r.out).ok) << c.what;
  }
}

// Under -enu the names are UTF-8 like the texts they go into: the tag and
// the comment show the user's letters (the PC font's ü is 129), not the
// bytes that encode them. The
// document's header keeps the name as it is.
TEST(IdentityRun, Utf8NamesAreDecodedWithUtf8Input) {
  RunResult r = RunZebo({"-enu", "-id", "-ga##id"},
                        RunOptions().StdinData("x\n").Env({"USER=j\xC3\xBCrgen"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Creator(r.out), "%%Creator: ZEBO V8.10:[j\xC3\xBCrgen@testhost]");
  EXPECT_NE(r.out.find("/TMStr ([ j\\201rgen@testhost ]) def"), std::string::npos) << r.out.substr(0, 4000);
  EXPECT_NE(r.out.find("(j\\201rgen@testhost)"), std::string::npos) << "##id in the gaudy comment";
  // The tag's Helvetica is re-encoded as the document's fonts are, so the
  // letter prints: the page gives it back.
  EXPECT_NE(r.out.find("European /ZEBOHelvetica /Helvetica ReEncodeSmall\n"), std::string::npos);
  EXPECT_NE(r.out.find("3 TMFSize /ZEBOHelvetica\n"), std::string::npos);
  const std::string text = PdfText(r.out);
  EXPECT_NE(text.find("[ j\xC3\xBCrgen@testhost ]"), std::string::npos) << text;
  EXPECT_TRUE(RunGs(r.out).ok);
}

TEST(IdentityRun, AnUnknownUserStillPrintsAsQuestionMarks) {
  if (getuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0)
    GTEST_SKIP() << "needs root and setpriv to run as a user without a password entry";
  RunResult r = RunProgram("/usr/bin/setpriv", {"--reuid=54321", "--regid=54321", "--clear-groups", ZEBO_BIN, "-id"},
                           RunOptions().StdinData("x\n").BareEnv());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Creator(r.out), "%%Creator: ZEBO V8.10:[???@" + SystemHost() + "]");
  EXPECT_TRUE(RunGs(r.out).ok);
}

}  // namespace
