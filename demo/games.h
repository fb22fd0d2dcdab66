// The seven demonstration games, each one routine that the fsdemo menu calls and that
// returns to the menu when the player is done. Each is a game file of its own
// (demo/alien_invaders.cpp ...), which also runs alone with its own main.
#pragma once

void AlienInvaders();    // menu key 1
void DuvudIvIzive();     // menu key 2
void ZidizezIdiz();      // menu key 3
void DareZid();          // menu key 4
void GeographyQuiz();    // menu key 5 ("Question Demo")
void TankAttack();       // menu key 6
void AlienInvaders57();  // menu key 8: the 57-line version
