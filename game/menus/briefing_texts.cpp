/*
 * Holds the fixed menu wording and the mission bonuses as four lists, each handed out by its own
 * function. A list is built at the first call and lives until the program ends, so callers may
 * keep the returned reference. Position is the only key: entries carry no number or name of their
 * own, so reordering a list changes what every index into it means.
 */
#include "game/menus/briefing_texts.h"

// The texts are shown as they stand, spelling and curly apostrophes included.
namespace menus {

// Entries count from 0, while a panel's selection counts from 1: selection 1 shows the first text
// and selection 20 the last, at entry 19. Selection 21 has no entry, and ShowText then leaves the
// old text standing. A BriefingPanel built from this list holds its own copy, because its
// constructor takes the vector by value.
const std::vector<std::string>& MissionBriefings() {
    // The comma after each text matters. Without it the compiler joins two neighbouring literals
    // into one without an error, the list becomes one shorter and each later mission shows the
    // briefing of the one after it. The curly apostrophes are not ASCII, so the file's encoding
    // must be kept when it is saved, and a text's size() in UTF-8 is larger than the number of
    // characters seen.
    static const std::vector<std::string> texts = {
        "Hi commando! You have entered the enemy site. go get all enemy personnel.",
        "Commando you have done astonishing job! Now move to the next military base and make your best headshots.",
        "Nice job commander! Do you remember you tough training? Well, commando, now is the time to threshold of wiping out terrorists.",
        "You proved yourself! We are giving you an opportunity of fighting in highly tough and challenging territory of terrorists. Do you job done!",
        "Commander you are highly motivated and trained but make you sure you want to do this dangerous mission. Be careful commander!",
        "Commando! This is highly covert mission to take down enemy. Military cannot afford your getting killed.",
        "Well done! Commander you have proved yourself one-man army. Now eliminate the leftover highly advanced soldiers.",
        "Enemy are equipped with advanced weaponry and highly advance visionary. Revise your training and make best of your headcounts.",
        "Enemy are coming! You can abort mission and come back are be daring and do whatever it takes to come over these enemy.",
        "Commander you did splendid job! Now there is task of getting into enemy’s military base. But make sure now enemy is breathing there.",
        "Soldier you are going into highly militarized territory of enemy who took hostages. Your mission is to save hostage and eliminate targets.",
        "Brave! We have another challenging mission of saving innocent hostages. Go get them!",
        "At deserted military base enemy has captured our soldiers. Your mission is to get them back alive or your mission is failed!!",
        "Enemy has kidnaped our officers from military base. They took them in their territory. They are high in number and equipped with modern weaponry.",
        "Commander! Your experience of doing job all alone is applauded. We have offered you an impossible mission of surgical strike.",
        "Assassin! You assigned highly covert mission that conventional forces can’t touch. Go get those thugs! Destroy all their military assets and save possible hostages",
        "Vantorr! We have heard terrorists are planning to attack. Well, you got to make sure of their military assets’ destruction.",
        "You have done marvelous job! Now quite a challenging mission of assassinating the terrorists, demolishing their safe havens and save hostages!",
        "It’s time to fight terrorists in their safe havens. Safe havens are highly guarded with special forces. Eliminate these forces and demolish them all!",
        "Mission of thrashing! No mercy! Eliminate every single enemy’s soldier and abolish their havens.",
    };
    return texts;
}

// Has twenty amounts, as many as there are briefings, so an index valid in one list is valid in
// the other. A mission added to one needs an entry at the same position in the other. The amounts
// are numbers, and ShowText takes strings, so they must be converted before they can be shown that
// way.
const std::vector<int>& MissionBonusCash() {
    // The amounts form four runs of five, starting at 500, 700, 1000 and 1500 and rising by 100,
    // 200, 200 and 300. Entry 13 is in the third run at offset 3: 1000 + 3 x 200 = 1600. A new run
    // starts below the end of the one before, as 700 after 900, so the list as a whole is not
    // ascending.
    static const std::vector<int> cash = {500, 600, 700, 800, 900, 700, 900, 1100, 1300, 1500, 1000, 1200, 1400, 1600, 1800, 1500, 1800, 2100, 2400, 2700};
    return cash;
}

// Three texts, so the valid indices are 0 to 2; a 1-based choice needs 1 taken off first, as
// BriefingPanel::Refresh does.
const std::vector<std::string>& ModeDescriptions() {
    static const std::vector<std::string> texts = {
        "Chapter Mode! graphically-impressive chapter modes come with pros and cons of highly advance military technology equipped enemy to challenge you in most reluctant way possible. A good quality shooter marred only to clear the chapters and won the highest accomplishment award ever some commando got. From killing to saving hostages and to destroying military assets, you will be thrilled by the lifelike comeback from enemys’ to advance in chapters.",
        "Challenge yourself inside the enemy’s territory after the war against enemy! Train your gun shooter skills as a survivor in frontline fighting for your survival. Enhance your arsenal of ammunition and weapons by killing your enemy with knife. Be the sniper hunter by making headshots from far away from enemy. Use the best guns and rifles to survive through this territory full of enemy.",
        "Supply yourself with a huge real arsenal. you are going for the rouge mission and equpied with highly advance weaponry, visionary technology. Face the battlefield from different perspectives. Alternate among your mercenaries in no time possible, find the ultimate combination to win this mission of getting back ATOMIC BOMB trigger from enemy in an ultimate killing battle. You are all alone.",
    };
    return texts;
}

// Four texts at indices 0 to 3. A further chapter belongs at the end, since one put in the middle
// would move the later texts to other selections.
const std::vector<std::string>& ChapterDescriptions() {
    static const std::vector<std::string> texts = {
        "You are hired by a private military organization. Previously you have worked with these terrorists so you know them better than anyone else. Now this military organization is offering you the opportunity to serve you country by defending military complexes and attack from enemies. You mission to eliminate the targets given on your screen.",
        "Military organization has set up a plot against the enemy to take over their territory. One-man army’s mission to take down all enemy. Master challenging objectives in this mission, Snipers and rockets are given to assist this highly covert mission to clear war-torn streets from enemy. Become a special operations command to take down the deadliest, high profile enemy officers. This missions have further many join missions.",
        "A mission of courage and dedication! New and highly advanced weapons are at your disposal to help you lead the impossible mission to victory for your army. Use your whole arsenal Sniper rifles, hand grenades and flamethrowers. Expert in selecting weapons of war and eliminate your targets.",
        "As the war has evolved so does your missions! As the one and only Vantorr, you will team up with the wide range of world’s ultimate weapon against the forces of terrorism and terror! As the part of this mission of Vantorr’s elite paramilitary team, you will work side by side to dismantle terrorists and their military assets.",
    };
    return texts;
}

}  // namespace menus
