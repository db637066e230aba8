// Pending stage wave data: the stage content supplies the nine normal and six EASY wave scripts.
// Until then every entry is null and ZakoScriptStart runs no waves (with a soft assertion).
#include "src/game/zako.h"

#include "src/korun/krdeterm.h"

const ZakoWaveEntry* ZakoScriptsNormal[ZAKO_SCRIPTS_NORMAL] = {};
const ZakoWaveEntry* ZakoScriptsEasy[ZAKO_SCRIPTS_EASY] = {};
