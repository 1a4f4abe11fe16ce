// The user@host identity: the environment, then the system's own records.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform.h"
#include "sandbox.h"

namespace {

// The saved values are matched to these names by index.
const char* const IdentityVars[] = {"USER", "LOGNAME", "HOSTNAME"};

// Clears the identity variables for one case and puts them back afterwards.
class Environment {
 public:
  Environment() {
    for (const char* v : IdentityVars) {
      const char* old = getenv(v);
      // The flag tells an unset variable from an empty one, so each is put back as it was. The
      // value is copied before unsetenv, after which the pointer from getenv may no longer hold.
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
  // One entry for each name in IdentityVars, in the same order.
  std::vector<std::pair<bool, std::string>> saved_;
};

TEST(GetName, EnvironmentFirstThenTheSystem) {
  struct passwd* pw = getpwuid(getuid());
  ASSERT_NE(pw, nullptr);
  // Copied at once, because a later passwd lookup may overwrite the record that getpwuid points
  // to.
  const std::string account = pw->pw_name;
  char host[256] = "";
  ASSERT_EQ(gethostname(host, sizeof host), 0);
  const std::string system_host = host;
  // Longer than the 256-byte host buffer above, to show that values from the environment are not
  // cut to such a size.
  const std::string long300(300, 'x');
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::string>> vars;
    std::string user, host;
  };
  const Case cases[] = {
      {"USER and HOSTNAME", {{"USER", "ann"}, {"HOSTNAME", "box1"}}, "ann", "box1"},
      {"USER wins over LOGNAME", {{"USER", "ann"}, {"LOGNAME", "bob"}}, "ann", system_host},
      {"LOGNAME without USER", {{"LOGNAME", "bob"}, {"HOSTNAME", "h"}}, "bob", "h"},
      {"empty values count as unset", {{"USER", ""}, {"LOGNAME", ""}, {"HOSTNAME", ""}}, account, system_host},
      {"nothing set: the account and the host name", {}, account, system_host},
      {"long values kept whole", {{"USER", long300}, {"HOSTNAME", long300}}, long300, long300},
  };
  for (const Case& c : cases) {
    // Must come before the setenv calls, since its constructor clears the variables. It is
    // destroyed at the end of each pass, so no case sees the values of the one before.
    Environment env;
    for (const auto& v : c.vars) setenv(v.first, v.second.c_str(), 1);
    Sandbox box;
    GetName();
    EXPECT_EQ(std::string(Lay.UserID), c.user) << c.what;
    EXPECT_EQ(std::string(Lay.Host), c.host) << c.what;
    EXPECT_EQ(box.Console(), "") << "nothing is reported";
  }
}

}  // namespace
