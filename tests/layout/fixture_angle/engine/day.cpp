// An engine file reaching up through an angle include: the check must catch it.
#include <data/comment_store.h>
