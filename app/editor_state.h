#pragma once
// The working values of the setting editors, kept for one editor run.
#include <string>

namespace km475 {

struct EditorState {
  int MM = 0;          // label index of the choice editors other than MODEL; COM step index
  int MODELP = 0;      // label index of the MODEL editor
  std::string NFNAME;  // working copy of the file name, 12 places
  int COMP = 0;        // working copy of the port number
  int KD = 0;          // key that ended the last edit field
  int LK = 0;          // key read by KSCROLL, or the one KCONTROL steps by
};

}  // namespace km475
