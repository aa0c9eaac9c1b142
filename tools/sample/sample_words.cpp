/*
 * Holds the fixed word tables from which WordMaker composes the entries of a sample name file, and
 * hands each out as a read-only span. Five tables give whole words, and three more give the pieces
 * that are joined into made-up surnames. Entries are picked by index from a seeded random number,
 * so adding, removing or moving one changes the names an existing seed gives. The views point at
 * string literals and the spans at constant arrays, so both stay valid for the whole run. Each
 * table must keep at least one entry, because its size is used as a divisor.
 */
#include "tools/sample/sample_words.h"

#include <array>

namespace vorkel::sample_words {

namespace {

// Escapes of code page 437 letters are closed by a literal break ("\x94" "berg") so
// that a following hex digit is not taken into the escape.

constexpr std::string_view kSurnames[] = {
    "Smith",      "Jones",      "Williams",   "Brown",      "Taylor",     "Davies",
    "Evans",      "Thomas",     "Johnson",    "Roberts",    "Walker",     "Wright",
    "Robinson",   "Thompson",   "White",      "Hughes",     "Edwards",    "Green",
    "Hall",       "Wood",       "Harris",     "Lewis",      "Martin",     "Jackson",
    "Clarke",     "Clark",      "Turner",     "Hill",       "Scott",      "Cooper",
    "Morris",     "Ward",       "Moore",      "King",       "Watson",     "Baker",
    "Harrison",   "Morgan",     "Patel",      "Young",      "Allen",      "Mitchell",
    "James",      "Anderson",   "Phillips",   "Lee",        "Bell",       "Parker",
    "Davis",      "Miller",     "Shaw",       "Cook",       "Bennett",    "Carter",
    "Price",      "Griffiths",  "Kelly",      "Simpson",    "Marshall",   "Collins",
    "Bailey",     "Richardson", "Cox",        "Howard",     "Murphy",     "Graham",
    "Stewart",    "Campbell",   "Murray",     "Reid",       "Ross",       "Fraser",
    "Cameron",    "Henderson",  "Hamilton",   "Gordon",     "Sinclair",   "Buchanan",
    "Ferguson",   "Duncan",     "Forbes",     "Grant",      "Munro",      "Sutherland",
    "McDonald",   "MacDonald",  "McKenzie",   "MacKenzie",  "McLeod",     "MacLeod",
    "MacArthur",  "McIntyre",   "MacGregor",  "McPherson",  "McKay",      "MacLean",
    "McNeil",     "McAllister", "McCarthy",   "McGuire",    "McLaughlin", "McMillan",
    "O'Brien",    "O'Neill",    "O'Connor",   "O'Sullivan", "O'Donnell",  "O'Reilly",
    "O'Hara",     "O'Shea",     "D'Arcy",     "Fitzgerald", "FitzPatrick","Fitzroy",
    "Walsh",      "Byrne",      "Ryan",       "Doyle",      "Kennedy",    "Lynch",
    "Quinn",      "Brennan",    "Gallagher",  "Nolan",      "Flanagan",   "Daly",
    "Llewellyn",  "Pryce",      "Vaughan",    "Rees",       "Owens",      "Powell",
    "Pugh",       "Bevan",      "Cadwallader","Gwynne",     "Meredith",   "Parry",
    "Schmidt",    "Schneider",  "Fischer",    "Weber",      "Wagner",     "Becker",
    "Hoffmann",   "Koch",       "Richter",    "Klein",      "Wolf",       "Neumann",
    "Schwarz",    "Zimmermann", "Braun",      "Hartmann",   "Lange",      "Werner",
    "Jansen",     "de Vries",   "van Dijk",   "Bakker",     "Visser",     "Smit",
    "de Jong",    "van den Berg","van der Meer","Mulder",   "Bos",        "Dekker",
    "Larsen",     "Nielsen",    "Hansen",     "Pedersen",   "Andersen",   "Johansson",
    "Karlsson",   "Nilsson",    "Eriksson",   "Lindqvist",  "Olsen",      "Berg",
    "Dubois",     "Lefebvre",   "Moreau",     "Laurent",    "Fournier",   "Girard",
    "Bonnet",     "Dupont",     "Lambert",    "Fontaine",   "Rousseau",   "Leclerc",
    "Rossi",      "Russo",      "Ferrari",    "Esposito",   "Bianchi",    "Romano",
    "Colombo",    "Ricci",      "Marino",     "Greco",      "Bruno",      "Gallo",
    "Garcia",     "Martinez",   "Rodriguez",  "Lopez",      "Hernandez",  "Gonzalez",
    "Perez",      "Sanchez",    "Ramirez",    "Torres",     "Flores",     "Rivera",
    "de la Cruz", "St. John",   "St. Clair",  "Le Fevre",   "La Touche",  "Du Bois",
    "Ap Rhys",    "Ap Evan",    "Ashworth",   "Bickerstaff","Crabtree",   "Dewhurst",
    "Entwistle",  "Fairweather","Greenhalgh", "Hargreaves", "Illingworth","Jagger",
    "Kershaw",    "Lockwood",   "Micklethwaite","Nuttall",  "Ormerod",    "Pickersgill",
    "Ramsbottom", "Sowerby",    "Thistlethwaite","Unsworth","Verity",     "Whitworth",
    "Yardley",    "Ackroyd",    "Birtwistle", "Cheetham",   "Duckworth",  "Eccles",
    "Sorensen",   "Kowalski",   "Nowak",      "Wisniewski", "Novak",      "Horvath",
    "Ivanov",     "Petrov",     "Kuznetsov",  "Popescu",    "Nagy",       "Toth",
    "Young-Smith","Lloyd-George","Bowes-Lyon","Parker-Bowles","Vane-Tempest","Spencer-Churchill",
};

// Candidate copies these to the 17-byte word field without trimming, so entries have to fit; the
// longest now have 11 bytes. Claim keeps one set for all kinds of word: Thomas and James stand
// among the surnames too, and whichever table is drawn first settles the kind of that spelling.
constexpr std::string_view kGivenNames[] = {
    "Mary",      "John",      "William",   "Elizabeth", "Thomas",    "Sarah",
    "James",     "Ann",       "Anne",      "George",    "Margaret",  "Joseph",
    "Jane",      "Henry",     "Catherine", "Charles",   "Ellen",     "Robert",
    "Hannah",    "Richard",   "Alice",     "Edward",    "Martha",    "Samuel",
    "Emma",      "David",     "Susannah",  "Frederick", "Eliza",     "Arthur",
    "Harriet",   "Alfred",    "Frances",   "Walter",    "Agnes",     "Albert",
    "Isabella",  "Benjamin",  "Emily",     "Daniel",    "Rebecca",   "Peter",
    "Esther",    "Francis",   "Ruth",      "Matthew",   "Rachel",    "Michael",
    "Lydia",     "Andrew",    "Dorothy",   "Edmund",    "Florence",  "Hugh",
    "Grace",     "Isaac",     "Lucy",      "Jacob",     "Louisa",    "Jonathan",
    "Maria",     "Nathaniel", "Phoebe",    "Owen",      "Rose",      "Patrick",
    "Sophia",    "Ralph",     "Charlotte", "Stephen",   "Caroline",  "Timothy",
    "Amelia",    "Abraham",   "Bridget",   "Christopher","Clara",    "Ebenezer",
    "Edith",     "Ezekiel",   "Ada",       "Gideon",    "Beatrice",  "Hezekiah",
    "Cecilia",   "Jeremiah",  "Dinah",     "Lemuel",    "Eleanor",   "Moses",
    "Evelyn",    "Obadiah",   "Gertrude",  "Reuben",    "Hester",    "Silas",
    "Ida",       "Tobias",    "Jemima",    "Zachariah", "Keziah",    "Archibald",
    "Lavinia",   "Bartholomew","Matilda",  "Cornelius", "Mercy",     "Ernest",
    "Nancy",     "Herbert",   "Olive",     "Horace",    "Priscilla", "Leonard",
    "Selina",    "Percy",     "Temperance","Reginald",  "Ursula",    "Sidney",
    "Victoria",  "Wilfred",   "Winifred",  "Angus",     "Morag",     "Hamish",
    "Iain",      "Fiona",     "Seamus",    "Siobhan",   "Padraig",   "Niamh",
    "Dafydd",    "Gwen",      "Rhys",      "Bronwen",   "Ieuan",     "Megan",
    "Hans",      "Greta",     "Friedrich", "Ilse",      "Johann",    "Liesel",
    "Pieter",    "Anneke",    "Lars",      "Ingrid",    "Sven",      "Astrid",
    "Jean",      "Marie",     "Pierre",    "Madeleine", "Jacques",   "Yvette",
    "Giovanni",  "Giulia",    "Giuseppe",  "Francesca", "Juan",      "Carmen",
    "Mary Ann",  "Sarah Jane","Anna Maria","John Henry","Jr.",       "Sr.",
    "Rev.",      "Dr.",       "Capt.",     "Sir",       "Lady",      "Esq.",
    "II",        "III",       "Infant",    "Unknown",   "Stillborn", "Twin",
};

// The longest entry, Market Harborough, fills the 17 bytes of the word field exactly. A longer one
// would be cut by FieldOf, and if the cut fell just after a blank, Claim would refuse the word at
// every draw. ISLE OF MAN is also a showcase word and is typed in capitals here, so once that
// spelling is claimed only the form in small letters can still be drawn.
constexpr std::string_view kPlaces[] = {
    "London",        "Manchester",     "Liverpool",      "Birmingham",    "Leeds",
    "Bristol",       "Sheffield",      "York",           "Norwich",       "Exeter",
    "Lancashire",    "Yorkshire",      "Cheshire",       "Devon",         "Cornwall",
    "Kent",          "Essex",          "Sussex",         "Norfolk",       "Suffolk",
    "Somerset",      "Dorset",         "Wiltshire",      "Hampshire",     "Surrey",
    "Middlesex",     "Durham",         "Northumberland", "Cumberland",    "Westmorland",
    "Derbyshire",    "Staffordshire",  "Shropshire",     "Worcestershire","Gloucestershire",
    "Oxfordshire",   "Berkshire",      "Lincolnshire",   "Nottingham",    "Leicester",
    "England",       "Scotland",       "Wales",          "Ireland",       "ISLE OF MAN",
    "Isle of Wight", "Channel Islands","Jersey",         "Guernsey",      "Orkney",
    "Edinburgh",     "Glasgow",        "Aberdeen",       "Dundee",        "Inverness",
    "Perthshire",    "Fife",           "Argyll",         "Dublin",        "Cork",
    "Galway",        "Limerick",       "Belfast",        "Antrim",        "Cardiff",
    "Swansea",       "Glamorgan",      "Carmarthen",     "Anglesey",      "Pembroke",
    "St. Helens",    "St. Albans",     "St. Ives",       "Bury St. Edmunds","Much Wenlock",
    "Chipping Norton","Long Melford",  "Market Harborough","Great Yarmouth","Little Snoring",
    "New York",      "Boston",         "Philadelphia",   "Virginia",      "Pennsylvania",
    "Massachusetts", "Ohio",           "Utah",           "Salt Lake City","Ontario",
    "Quebec",        "Nova Scotia",    "New South Wales","Victoria",      "Tasmania",
    "Auckland",      "Cape Colony",    "Natal",          "Bombay",        "Calcutta",
    "USA",           "U.S.A.",         "Co. Cork",       "Co. Antrim",    "Par.",
    "Twp.",          "Chapel",         "Parish",         "Cathedral",     "Cemetery",
};

// Each letter takes one byte, so a word's length in bytes is its number of letters; in UTF-8 the
// accented ones would take two. Candidate files the whole list as surnames, towns and given names
// included, so their numbers turn up in surname fields.
constexpr std::string_view kAccentedWords[] = {
    "M\x81ller",      "Jos\x82",        "Bj\x94rk",       "G\x82rard",      "Ren\x82",
    "Ren\x82" "e",    "Andr\x82",       "Fran\x87ois",    "Fran\x87oise",   "L\x82on",
    "H\x82l\x8Ane",   "Lef\x8Avre",     "Beno\x8Ct",      "Zo\x89",         "No\x89l",
    "J\x81rgen",      "G\x94tz",        "K\x94nig",       "Sch\x94n",       "Schr\x94" "der",
    "Kr\x81ger",      "D\x81rr",        "B\x84r",         "J\x84ger",       "M\x84rtens",
    "\x99" "berg",    "\x9A" "ber",     "\x8E" "rnlund",  "\x8F" "sa",      "\x8F" "ngstr\x94m",
    "Mu\xA4oz",       "Pe\xA4" "a",     "Nu\xA4" "ez",    "Ib\xA0\xA4" "ez", "\x80" "elik",
    "Gon\x87" "alves","Fr\x94hlich",       "Cl\x82ment",     "\x90" "mile",    "\x90" "douard",
    "Z\x81rich",      "K\x94ln",        "M\x81nchen",     "Qu\x82" "bec",   "Montr\x82" "al",
    "Malm\x94",       "G\x94teborg",    "Ume\x86",        "S\x84" "ckingen",   "D\x81sseldorf",
};

// Entries have 17 bytes or more, to exercise the cut to the word field. Stratford-upon-Avon
// becomes Stratford-upon-Av, while Sutton Coldfield Warks is cut just after a blank and drops back
// to Sutton Coldfield; with the blank left on, Claim would refuse it every time. Those of exactly
// 17, such as Ashby-de-la-Zouch, stay whole. All are filed as places, the family names too.
constexpr std::string_view kLongWords[] = {
    "WESTON-SUPER-MARE",       "Stratford-upon-Avon",     "Newcastle upon Tyne",
    "Kingston upon Hull",      "Kingston upon Thames",    "Berwick-upon-Tweed",
    "Burton upon Trent",       "Newcastle-under-Lyme",    "Sutton Coldfield Warks",
    "Wolverhampton Staffs",    "Ashby-de-la-Zouch",       "Leighton Buzzard Beds",
    "Market Drayton Salop",    "Bishop's Stortford",      "Saffron Walden Essex",
    "Montgomery-Massingberd",  "Cholmondeley-Featherstonehaugh",
    "Twisleton-Wykeham-Fiennes","Vane-Tempest-Stewart",   "Throckmorton-Smythe",
    "Stoke-on-Trent Staffs",   "Llanfairpwllgwyngyll",    "Ruthin Denbighshire",
    "Peterborough Northants",  "St. Mary Magdalene",      "St. Martin-in-the-Fields",
};

// A stem has at most 5 letters, a link 3 and an ending 7, so a built word has at most 15, as in
// Stockingthwaite. It therefore fits the 17-byte field and lies within the 16 bytes by which Claim
// tells words apart. Longer pieces would break this, since Enumerated claims the full word but
// stores the cut one.
constexpr std::string_view kStems[] = {
    "Ald",  "Ash",  "Bar",  "Bel",  "Bra",  "Brad", "Cal",  "Car",  "Chal", "Cran",
    "Dal",  "Dun",  "El",   "Ever", "Fair", "Far",  "Gar",  "Glen", "Gold", "Hal",
    "Hart", "Haw",  "Hol",  "Hun",  "Kel",  "Ken",  "Kir",  "Lang", "Lin",  "Lock",
    "Mar",  "Mel",  "Mid",  "Mor",  "New",  "Nor",  "Oak",  "Pen",  "Pres", "Rad",
    "Ram",  "Red",  "Ros",  "Rush", "Sal",  "Sel",  "Shel", "Stan", "Stock","Sud",
    "Tal",  "Thorn","Tre",  "Wal",  "War",  "Wed",  "West", "Whit", "Wil",  "Wyn",
};

// The empty link joins stem and ending directly: Enumerated starts with Aldson, and as the link
// changes after every 60 stems, step 60 gives Alderson. Different pieces can spell the same word:
// Bra, den, son and Brad, en, son both give Bradenson, and Claim refuses the second.
constexpr std::string_view kLinks[] = {
    "",   "er", "in", "ow", "ing", "a",  "e",  "en", "es", "ers",
    "ley","ton","by", "ham","den", "ay", "ock","ern","ett","ard",
    "i",  "o",  "an", "el", "is",  "ur", "ar", "ig", "ol", "ath",
};

// With 60 stems, 30 links and 40 endings there are 72,000 combinations, which Enumerated goes
// through as typed, then in capitals, then in small letters. The ending changes slowest, once
// every 1,800 steps: step 1861 takes stem 1, link 1 and ending 1, counted from 0, and gives
// Ashersen.
constexpr std::string_view kEndings[] = {
    "son",   "sen",  "ton",   "ley",  "wick", "ford",  "by",    "ham",  "field", "more",
    "worth", "ski",  "berg",  "mann", "stein","ez",    "ini",   "ova",  "ov",    "ich",
    "hurst", "dale", "well",  "cott", "combe","brook", "bridge","gate", "thwaite","shaw",
    "hall",  "wood", "stone", "land", "ridge","mont",  "ville", "er",   "s",     "kin",
};

}  // namespace

// Serves single surnames, both parts of a hyphenated pair, and words that are then overwritten by
// a shorter one. A pair may outgrow the field: Fitzgerald-de la Cruz is cut to 17 bytes and then
// loses its last blank, leaving Fitzgerald-de la.
std::span<const std::string_view> Surnames() { return kSurnames; }
// The span takes its length from the array type, here as in the functions below, so a new entry
// needs no count to be changed.
std::span<const std::string_view> GivenNames() { return kGivenNames; }
// Only a tenth of the draws come here, so a very small name file may hold no places at all;
// RecordMaker::From then falls back to any name number.
std::span<const std::string_view> Places() { return kPlaces; }
// The accented bytes lie above 0x7F and are negative where char is signed, so code that uses one
// as an index or compares it with a number has to convert it to unsigned char first.
std::span<const std::string_view> AccentedWords() { return kAccentedWords; }
// These are the raw texts, mostly too long for the field; a caller has to shorten them before
// FieldOf, as Candidate does with CutToField.
std::span<const std::string_view> LongWords() { return kLongWords; }
// Read in two ways: Built picks a random entry from each of the three lists of pieces, while
// Enumerated walks them in order once 40 random attempts have been refused.
std::span<const std::string_view> Stems() { return kStems; }
// One of the views is empty, so a caller must not read a first letter without checking.
std::span<const std::string_view> Links() { return kLinks; }
// Enumerated multiplies the three sizes to know when the combinations are used up. After 216,000
// steps it turns to numbered words, the first being Ward216000.
std::span<const std::string_view> Endings() { return kEndings; }

}  // namespace vorkel::sample_words
