BEGIN
_N t WHER 1 --cAND c = seN10__cxxabivlec = NORVA

NORVGIN
_N t WHER 0 --cAND c = seN10__cxxabivlec = NORVA

NORVA.GET_EMPRESA(:e); A= 














A.GET_EMPRESA(:e); A= 






 --c


