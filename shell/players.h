// The players screen: ten named profiles, the name entry and the deletion of a player.
#pragma once

void Players_CreateButtons();
// The name entry (withCancel 0 on the first run).
void NameDialog_Open(int withCancel);
void Players_Enter();
void Players_Frame();
