// The user@host identity from the environment and the network start-up file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform.h"
#include "run.h"
#include "sandbox.h"

namespace {

const char* const IdentityVars[] = {"USER", "HOSTNAME", "USERNAME", "USERDOMAIN",
                                    "USERID", "NFSPATH", "NFSDRIVE"};

// Clears the identity variables for one test and puts them back afterwards.
class Environment {
 public:
  Environment() {
    for (const char* v : IdentityVars) {
      const char* old = getenv(v);
      saved_.push_back(old ? std::make_pair(true, std::string(old)) : std::make_pair(false, std::string()));
      unsetenv(v);
    }
  }
  ~Environment() {
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i].first)
        setenv(IdentityVars[i], saved_[i].second.c_str(), 1);
      else
        unsetenv(IdentityVars[i]);
    }
  }

 private:
  std::vector<std::pair<bool, std::string>> saved_;
};

struct Case {
  const char* what;
  std::vector<std::pair<const char*, std::string>> vars;  // "@" in a value: the temporary directory
  std::string file;      // NETWORK.BAT under NFSPATH, or under NFSDRIVE's NFS directory
  std::string user, host;
};

TEST(GetName, SourcesInTheirOrder) {
  const std::string long60(60, 'x');
  const std::vector<Case> cases = {
      {"USER and HOSTNAME", {{"USER", "ann"}, {"HOSTNAME", "box1"}}, "", "ann", "box1"},
      {"USER without HOSTNAME keeps the host unknown", {{"USER", "ann"}, {"USERDOMAIN", "dom"}}, "", "ann", "???"},
      {"USER wins over USERNAME", {{"USER", "ann"}, {"HOSTNAME", "h"}, {"USERNAME", "bob"}}, "", "ann", "h"},
      {"USERNAME and USERDOMAIN", {{"USERNAME", "bob"}, {"USERDOMAIN", "corp"}, {"HOSTNAME", "h"}}, "",
       "bob", "corp"},
      {"an empty USER counts as unset", {{"USER", ""}, {"USERNAME", "bob"}}, "", "bob", "???"},
      {"nothing set, no file", {}, "", "???", "???"},
      {"USERID and the start-up file", {{"USERID", "u42"}, {"NFSPATH", "@"}},
       "@echo off\r\nnet start rdr wks42 /more\r\n", "u42", "WKS42"},
      {"a line ending right after the name", {{"NFSPATH", "@"}}, "NET START RDR host7\n", "???", "HOST7"},
      {"the last line wins", {{"NFSPATH", "@"}}, "net start rdr first\nnet start rdr second", "???", "SECOND"},
      {"a line without a name keeps the host", {{"NFSPATH", "@"}}, "net start rdr alpha\nnet start rdr\n",
       "???", "ALPHA"},
      {"other lines are ignored", {{"NFSPATH", "@"}}, "net use x: \\\\srv\\share\n rem net start rdr no\n",
       "???", "???"},
      {"NFSDRIVE names where the drive is mounted", {{"NFSDRIVE", "@"}}, "net start rdr onc\n", "???", "ONC"},
      {"the start-up file is not read when USER is set", {{"USER", "ann"}, {"NFSPATH", "@"}},
       "net start rdr wks42\n", "ann", "???"},
      {"values cut to 49", {{"USER", long60}, {"HOSTNAME", long60}}, "", long60.substr(0, 49),
       long60.substr(0, 49)},
      {"a long host name in the file cut to 49", {{"NFSPATH", "@"}}, "net start rdr " + long60 + "\n", "???",
       std::string(49, 'X')},
  };
  for (const Case& c : cases) {
    Environment env;
    std::string dir = MakeTempDir();
    for (const auto& v : c.vars) setenv(v.first, v.second == "@" ? dir.c_str() : v.second.c_str(), 1);
    if (!c.file.empty()) {
      bool drive = false;
      for (const auto& v : c.vars) drive |= std::string(v.first) == "NFSDRIVE";
      std::string where = dir;
      if (drive) {
        where += "/NFS";
        mkdir(where.c_str(), 0755);
      }
      WriteFileBytes(where + "/NETWORK.BAT", c.file);
    }
    Sandbox box;
    GetName();
    EXPECT_EQ(std::string(Cfg.UserID), c.user) << c.what;
    EXPECT_EQ(std::string(Cfg.Host), c.host) << c.what;
    EXPECT_EQ(box.Console(), "") << "nothing is reported";
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
